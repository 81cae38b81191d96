/*
 * Resource numbers for a probe dialog, its controls and a string.
 */
#pragma once
#define IDD_PROBE 100
#define IDC_PROBE_BUTTON 1001
#define IDC_PROBE_EDIT 1002
#define IDS_PROBE 200
