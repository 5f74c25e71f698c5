#include "check/findings.h"

#include <algorithm>
#include <tuple>

namespace kombiva::check {
namespace {

size_t RuleOrder(RuleId rule) {
  auto rules = AllRules();
  return static_cast<size_t>(std::find_if(rules.begin(), rules.end(), [&](const Rule& r) { return r.id == rule; }) -
                             rules.begin());
}

}  // namespace

Findings::Group& Findings::GroupFor(RuleId rule) {
  for (Group& group : groups_) {
    if (group.rule == rule) return group;
  }
  return groups_.emplace_back(Group{rule, RuleFor(rule).severity, 0, {}});
}

void Findings::Add(Finding finding) {
  Group& group = GroupFor(finding.rule);
  ++group.count;
  if (group.places.size() < kPlacesPerRule) group.places.push_back(std::move(finding));
}

void Findings::AddUnlisted(RuleId rule, int64_t count) {
  if (count > 0) GroupFor(rule).count += count;
}

void Findings::Add(const Findings& other) {
  for (const Group& theirs : other.groups_) {
    Group& group = GroupFor(theirs.rule);
    group.count += theirs.count;
    for (const Finding& place : theirs.places) {
      if (group.places.size() < kPlacesPerRule) group.places.push_back(place);
    }
  }
}

std::vector<const Findings::Group*> Findings::Groups() const {
  std::vector<const Group*> ordered;
  for (const Group& group : groups_) ordered.push_back(&group);
  std::sort(ordered.begin(), ordered.end(), [](const Group* a, const Group* b) {
    // Errors first, then warnings, then notes; within each as AllRules() has them.
    return std::tuple(a->severity, RuleOrder(a->rule)) < std::tuple(b->severity, RuleOrder(b->rule));
  });
  return ordered;
}

int64_t Findings::Count(Severity severity) const {
  int64_t count = 0;
  for (const Group& group : groups_) {
    if (group.severity == severity) count += group.count;
  }
  return count;
}

int64_t Findings::Kinds(Severity severity) const {
  return std::count_if(groups_.begin(), groups_.end(), [&](const Group& group) { return group.severity == severity; });
}

}  // namespace kombiva::check
