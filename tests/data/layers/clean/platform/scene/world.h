#pragma once

#include <vector>

#include "platform/storage/file_io.h"
