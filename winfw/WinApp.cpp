// placeholder until the window framework lands
