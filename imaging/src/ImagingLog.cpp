#include "imaging/ImagingLog.h"

#include "foundation/Log.h"

int imageSaving = registerLogFlag(&imageSaving, 0, "\"imageSaving\"", "imageSaving",
                                  "If enabled, every image file written will be logged", false, false);
