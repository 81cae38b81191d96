// The class library: include this one header for everything.
#pragma once

#include "cl_controls.h"
#include "cl_dc.h"
#include "cl_dialog.h"
#include "cl_gdi.h"
#include "cl_geometry.h"
#include "cl_listctrl.h"
#include "cl_menu.h"
#include "cl_msgmap.h"
#include "cl_object.h"
#include "cl_ole.h"
#include "cl_richedit.h"
#include "cl_string.h"
#include "cl_thread.h"
#include "cl_wnd.h"
