#pragma once

// The stored passwords' state beside their records.

// The layout forms.dat is written in.
enum class ListFormat { Plain, Encrypted };

// Whether the list is in memory: a locked list is empty and its key forgotten.
enum class LockState { Unlocked, Locked };
