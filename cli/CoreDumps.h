#pragma once

// Keeps the typed password and the decrypted list out of any core dump of this process: called
// first thing, before anything secret is read.
void keepSecretsOutOfCoreDumps();
