#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/correction.h"
#include "check/findings.h"
#include "check/provenance.h"
#include "check/rules.h"

namespace kombiva::check {

// The rule of a kind of correction, or of what didn't fit one.
RuleId RuleOf(CorrectionKind kind);

// Adds the places of one kind of correction in one input (`input` empty:
// in the files the run added) as findings of its rule, and the rest of its
// count without places.
void AddCorrectionFindings(CorrectionKind kind, const std::string& input, const CorrectionTally& tally,
                           Findings& findings);

// One kind of correction over all inputs of a merge.
struct CorrectionSummary {
  CorrectionKind kind;
  RuleId rule;
  int64_t count = 0;
  int64_t physicalLines = 0;      // TseRecordJoined: the lines its records had
  double largestChangeCents = 0;  // AmountsRewritten: of any amount
  std::string example;            // its first place, in words
  // Each input's bare name (empty: the run's own files) with its count.
  std::vector<std::pair<std::string, int64_t>> inputs;
};

// What a merge changed, kind by kind in the order of CorrectionKind; not
// where data didn't fit a correction, which are warnings of their own.
std::vector<CorrectionSummary> SummarizeCorrections(const Provenance& provenance);

// What a correction changed at its place, in words: "„ZAHL_ART_NAME“ →
// „ZAHLART_NAME“".
std::string ChangeText(CorrectionKind kind, const CorrectionPlace& place);

// "0,35 Cent"
std::string CentsText(double cents);

}  // namespace kombiva::check
