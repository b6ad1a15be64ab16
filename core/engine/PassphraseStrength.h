#pragma once

#include "core/engine/PassphraseJob.h"
#include "core/engine/RuleStrength.h"

// The entropy in bits of one passphrase the job makes under `options`. Where the passphrase
// shows every draw (distinct words, a separator no word holds, a digit no word holds) it is the
// draws' entropy: k log2 N, plus log2 10 for the digit and the entropy of where it falls. Words
// the capitals make equal are counted as one word drawn with their summed chance. Where words
// may run together, or hold the separator, or a digit, the figure is a proven lower bound.
RuleStrength passphraseStrength(const PassphraseJobOptions& options);
