#pragma once

#include <stdexcept>
#include <string>

namespace kombiva {

// A failure that ends the current action. Its message is shown to the user as
// it stands, so it names what failed and, where there is one, the file.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kombiva
