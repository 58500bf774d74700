/*
 * Scatter files cannot be saved: the call logs a message and reports failure.
 */
#include "foundation/FileDataKinds.h"

#include "foundation/Log.h"

bool ScatterFile::save(std::ostream&, FileDataProgressCallback, void*) {
    logLine(std::string("We don't create geometry scatter file archives"));
    return false;
}
