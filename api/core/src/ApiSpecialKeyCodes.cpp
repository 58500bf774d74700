// The exported key codes of special keys: the values of the plug-in interface, constant-initialised.
#include "veltra/ApiModuleInfo.h"

namespace Veltra::ApiSpecialKeyCodes {

// Gives each special key one fixed signed 32-bit code and contains no logic. A namespace-scope
// const is private to its source file unless an earlier declaration makes it extern, so the header
// has to stay included for these names to be exported.
const int32_t SPACE_KEY = 32;
const int32_t RETURN_KEY = 13;
const int32_t ESCAPE_KEY = 27;
const int32_t BACKSPACE_KEY = 127;
const int32_t TAB_KEY = 9;
const int32_t UP_KEY = 63232;
const int32_t DOWN_KEY = 63233;
const int32_t LEFT_KEY = 63234;
const int32_t RIGHT_KEY = 63235;
// The function keys run without a gap, so the code of key n is 63235 + n: F1 is 63236 and F16 is
// 63251.
const int32_t F1_KEY = 63236;
const int32_t F2_KEY = 63237;
const int32_t F3_KEY = 63238;
const int32_t F4_KEY = 63239;
const int32_t F5_KEY = 63240;
const int32_t F6_KEY = 63241;
const int32_t F7_KEY = 63242;
const int32_t F8_KEY = 63243;
const int32_t F9_KEY = 63244;
const int32_t F10_KEY = 63245;
const int32_t F11_KEY = 63246;
const int32_t F12_KEY = 63247;
const int32_t F13_KEY = 63248;
const int32_t F14_KEY = 63249;
const int32_t F15_KEY = 63250;
const int32_t F16_KEY = 63251;
// The one negative code: converted to an unsigned 32-bit value it becomes 4294967295, so keep
// comparisons signed.
const int32_t INSERT_KEY = -1;
const int32_t DELETE_KEY = 63272;
const int32_t HOME_KEY = 63273;
const int32_t END_KEY = 63275;
const int32_t PAGE_UP_KEY = 63276;
const int32_t PAGE_DOWN_KEY = 63277;
// The digits are consecutive, so digit d is 196640 + d, for example 196647 for 7.
const int32_t NUMBER_PAD_0 = 196640;
const int32_t NUMBER_PAD_1 = 196641;
const int32_t NUMBER_PAD_2 = 196642;
const int32_t NUMBER_PAD_3 = 196643;
const int32_t NUMBER_PAD_4 = 196644;
const int32_t NUMBER_PAD_5 = 196645;
const int32_t NUMBER_PAD_6 = 196646;
const int32_t NUMBER_PAD_7 = 196647;
const int32_t NUMBER_PAD_8 = 196648;
const int32_t NUMBER_PAD_9 = 196649;
const int32_t NUMBER_PAD_ADD = 196650;
const int32_t NUMBER_PAD_SUBTRACT = 196651;
const int32_t NUMBER_PAD_MULTIPLY = 196652;
const int32_t NUMBER_PAD_DIVIDE = 196653;
const int32_t NUMBER_PAD_SEPARATOR = 196654;
const int32_t NUMBER_PAD_DECIMAL_POINT = 196655;
const int32_t NUMBER_PAD_EQUALS = 196656;
const int32_t NUMBER_PAD_DELETE = 196657;

}  // namespace Veltra::ApiSpecialKeyCodes
