#pragma once

// The comment codec is part of the public surface: a host reads and writes stored comments.
#include "intake/CommentCodec.h"
