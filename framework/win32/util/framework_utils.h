// The framework's shared free functions in one include.
#pragma once

#include "framework/win32/util/cstring_utils.h"
#include "framework/win32/util/dpi_scaling.h"
#include "framework/win32/util/gdi_helpers.h"
#include "framework/win32/util/hall_paths.h"
#include "framework/util/http_prefix.h"
#include "framework/win32/util/machine_id.h"
#include "framework/win32/util/masked_blit.h"
#include "framework/util/rgb_text.h"
#include "framework/win32/util/sound_res.h"
#include "base/split_bar.h"
#include "framework/util/wealth_title.h"
