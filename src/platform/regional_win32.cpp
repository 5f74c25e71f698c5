#include "platform/regional.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {
namespace {

// The separator of the user's settings if it is one ASCII character.
char SingleByteSetting(LCTYPE setting, char otherwise) {
  wchar_t value[8] = {};
  int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, setting, value, 8);
  bool oneAsciiCharacter = length == 2 && value[0] > 0 && value[0] < 0x80;  // the length counts the final zero
  return oneAsciiCharacter ? static_cast<char>(value[0]) : otherwise;
}

}  // namespace

RegionalSeparators RegionalNumberSeparators() {
  return {SingleByteSetting(LOCALE_SDECIMAL, '.'), SingleByteSetting(LOCALE_STHOUSAND, '\0')};
}

}  // namespace kombiva::platform
