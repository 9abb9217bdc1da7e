#pragma once

class CProcessDialog;

// Writes the process of a confirmed sheet: its [Process] row, its [Process-To-Project] row, for
// a new process the link to the project's step "START" and the process counter, for an edited
// one the names in its step links, then its comments. Each table is written and closed before
// the next; a failure shows its message and ends the save, and what was written stays. The
// sheet receives the new process's identifier, the start step and any default it took.
bool SaveProcess(CProcessDialog& sheet);
