// The class library: include this one header for everything.
#pragma once

#include "platform/classlib/cl_controls.h"
#include "platform/classlib/cl_dc.h"
#include "platform/classlib/cl_dialog.h"
#include "platform/classlib/cl_gdi.h"
#include "platform/classlib/cl_geometry.h"
#include "platform/classlib/cl_listctrl.h"
#include "platform/classlib/cl_menu.h"
#include "platform/classlib/cl_msgmap.h"
#include "platform/classlib/cl_object.h"
#include "platform/classlib/cl_ole.h"
#include "platform/classlib/cl_richedit.h"
#include "platform/classlib/cl_string.h"
#include "platform/classlib/cl_thread.h"
#include "platform/classlib/cl_wait_cursor.h"
#include "platform/classlib/cl_wnd.h"
