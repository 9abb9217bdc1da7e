#pragma once

#include "support/ServerDatabase.h"
