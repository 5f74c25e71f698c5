#include "app/failure_message.h"

#include "base/error.h"

namespace kombiva {
namespace {

// "a.tgz: lines.csv, line 3", "lines.csv, line 3", "a.tgz"; empty when the
// subject names nothing.
std::string Named(const FailureSubject& subject) {
  std::string named = subject.file;
  if (!subject.entry.empty()) named += (named.empty() ? "" : ": ") + subject.entry;
  if (subject.line > 0) named += (named.empty() ? "line " : ", line ") + std::to_string(subject.line);
  return named;
}

}  // namespace

std::string FailureMessage(const std::exception& failure) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  if (!error) return failure.what();
  std::string front;
  switch (error->names()) {
    case ReasonNames::File: break;
    case ReasonNames::Entry: front = error->subject().file; break;
    case ReasonNames::Nothing: front = Named(error->subject()); break;
  }
  return front.empty() ? error->reason() : front + ": " + error->reason();
}

std::vector<std::string> FailureMessages(const std::exception& caught) {
  std::vector<std::string> messages;
  for (const Error* failure : FailuresIn(caught)) messages.push_back(FailureMessage(*failure));
  if (messages.empty()) messages.push_back(FailureMessage(caught));
  return messages;
}

}  // namespace kombiva
