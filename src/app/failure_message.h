#pragma once

#include <exception>
#include <string>

namespace kombiva {

// The English message of a failure, as a front end shows it: the parts of
// its subject that its reason doesn't name, then the reason:
// "a.tgz: transactions_vat.csv, line 2: \"abc\" is an invalid float".
// Any other exception says what() as it stands.
std::string FailureMessage(const std::exception& failure);

}  // namespace kombiva
