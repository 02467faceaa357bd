// placeholder until the DirectUI layer lands
