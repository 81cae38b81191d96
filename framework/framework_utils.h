// The framework's shared free functions in one include.
#pragma once

#include "cstring_utils.h"
#include "dpi_scaling.h"
#include "gdi_helpers.h"
#include "hall_paths.h"
#include "http_prefix.h"
#include "machine_id.h"
#include "masked_blit.h"
#include "rgb_text.h"
#include "sound_res.h"
#include "split_bar.h"
#include "wealth_title.h"
