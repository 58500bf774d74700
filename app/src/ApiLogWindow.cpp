// The exported API's log window: none is ever opened here.
#include "app/ApiLogWindow.h"

namespace Veltra {

void closeApiLogWindow() {}

}  // namespace Veltra
