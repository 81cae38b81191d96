/*
 * Carries the switches listed in kSettingsChecks from a private settings block to the check boxes
 * and, after OK, back again; adding an entry to that table extends both directions at once.
 */
#include "game/win32/dialogs/settings_dialog.h"

#include "game/panes/settings_checks.h"
#include "resources/resource_ids.h"

CSettingsDialog::CSettingsDialog(CWnd* parent) : CDialog(IDD_SETTINGS, parent) {}

BOOL CSettingsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const SettingsCheck& check : kSettingsChecks)
    ::CheckDlgButton(m_hWnd, check.controlId, IsSettingChecked(m_settings, check) ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CSettingsDialog::OnOK() {
  for (const SettingsCheck& check : kSettingsChecks)
    SetSettingFromCheck(m_settings, check, ::IsDlgButtonChecked(m_hWnd, check.controlId) == BST_CHECKED);
  // The boxes are read first, while the window still exists; the base call ends the modal loop.
  CDialog::OnOK();
}

BOOL EditGameSettings(GameSettings& settings, CWnd* parent) {
  CSettingsDialog dialog(parent);
  dialog.m_settings = settings;
  if (dialog.DoModal() != IDOK) return FALSE;
  settings = dialog.m_settings;
  return TRUE;
}
