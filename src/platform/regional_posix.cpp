#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "platform/regional.h"

namespace kombiva::platform {

// Read from the environment's locale (LC_ALL, LC_NUMERIC, LANG) without
// touching the process-wide locale.
RegionalSeparators RegionalNumberSeparators() {
  RegionalSeparators separators{'.', '\0'};
  locale_t locale = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return separators;
  const char* decimal = ::nl_langinfo_l(RADIXCHAR, locale);
  const char* thousands = ::nl_langinfo_l(THOUSEP, locale);
  if (decimal && std::strlen(decimal) == 1) separators.decimal = decimal[0];
  if (thousands && std::strlen(thousands) == 1) separators.thousands = thousands[0];
  ::freelocale(locale);
  return separators;
}

}  // namespace kombiva::platform
