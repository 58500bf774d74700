/*
 * Registers the log flag for image saving during static initialisation.
 */
#include "imaging/ImagingLog.h"

#include "foundation/Log.h"

int imageSaving = registerLogFlag(&imageSaving, 0, "\"imageSaving\"", "imageSaving",
                                  "Logs saving of render images.", false, false);
