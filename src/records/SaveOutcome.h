#pragma once

// What a save service answers to its editor.
enum class CSaveOutcome {
    Saved,
    Failed,   // the message has been shown; nothing was written
    Conflict, // someone else changed the row since it was loaded: nothing written, form stays
};
