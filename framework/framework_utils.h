// The framework's shared free functions in one include.
#pragma once

#include "framework/cstring_utils.h"
#include "framework/dpi_scaling.h"
#include "framework/gdi_helpers.h"
#include "framework/hall_paths.h"
#include "framework/http_prefix.h"
#include "framework/machine_id.h"
#include "framework/masked_blit.h"
#include "framework/rgb_text.h"
#include "framework/sound_res.h"
#include "base/split_bar.h"
#include "framework/wealth_title.h"
