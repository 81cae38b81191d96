/*
 * Resource numbers by which the smoke test finds its dialog, texts and bitmap.
 */
#pragma once
#define IDD_SMOKE 100
#define IDC_SMOKE_LABEL 1001
#define IDS_SMOKE 200
#define IDB_SMOKE 100
