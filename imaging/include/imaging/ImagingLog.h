// Log flags of the image codecs and writers.
#pragma once

// Logs each image file or stream written.
extern int imageSaving;
