#pragma once

#include <exception>
#include <string>
#include <vector>

namespace kombiva {

// The English message of a failure, as a front end shows it: the parts of
// its subject that its reason doesn't name, then the reason:
// "a.tgz: transactions_vat.csv, line 2: \"abc\" is an invalid float".
// Any other exception says what() as it stands.
std::string FailureMessage(const std::exception& failure);
// One message for each failure a caught exception stands for: each input
// of SeveralFailures, else the one.
std::vector<std::string> FailureMessages(const std::exception& caught);

}  // namespace kombiva
