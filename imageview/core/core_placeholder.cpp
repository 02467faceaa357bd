// placeholder until this part of the library lands
