// placeholder until the DICOM layer lands
