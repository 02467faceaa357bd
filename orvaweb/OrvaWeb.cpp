// placeholder until the web-services layer lands
