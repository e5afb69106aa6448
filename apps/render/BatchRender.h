#pragma once

#include "RenderOptions.h"

/** Renders every input of a batch into the output folder, each with a fresh plug-in.

    A file it cannot render (unreadable, damaged, of a format it cannot write, or whose output
    would overwrite an input or another file's output) is named on stderr, left without an
    output, and the batch goes on. On a terminal it shows each file's progress and the
    batch's; at the end it prints a table of every file on stdout.
    @returns the exit status: 0 if every file was rendered, else 1
*/
int renderBatch (const RenderOptions& options);
