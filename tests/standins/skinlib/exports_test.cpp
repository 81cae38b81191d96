// The library's export table: three functions by name, eight by ordinal only, and the import
// library binding the header's names to those ordinals.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/closed_api/skinlib_api.h"

// The import slots that the header's stdcall declarations refer to: linking these proves that
// the import library carries the decorated names, and their contents show what they bind to.
#define IMPORT_SLOT(variable, symbol) extern "C" FARPROC variable asm(symbol)
// The asm label ties each variable to the import slot itself, so reading it gives the address the
// loader stored there. The number after @ is the size of the stdcall arguments in bytes: 8 for the
// two of SkinLibLoad, 0 for none. A wrong size would name another symbol and the program would not
// link.
IMPORT_SLOT(slotUnload, "__imp__SkinLibUnload@0");
IMPORT_SLOT(slotLoad, "__imp__SkinLibLoad@8");
IMPORT_SLOT(slotIsLoaded, "__imp__SkinLibIsLoaded@0");
IMPORT_SLOT(slotSwitch, "__imp__SkinLibSwitch@8");
IMPORT_SLOT(slotRegisterFrame, "__imp__SkinLibRegisterFrame@8");
IMPORT_SLOT(slotLoadIcon, "__imp__SkinLibLoadIcon@4");
IMPORT_SLOT(slotSetWindowSkin, "__imp__SkinLibSetWindowSkin@8");
IMPORT_SLOT(slotWindowHiding, "__imp__SkinLibWindowHiding@4");
IMPORT_SLOT(slotGetBitmapRes, "__imp__skinppGetBitmapRes@4");
IMPORT_SLOT(slotSetDialogEraseBkgnd, "__imp__skinppSetDialogEraseBkgnd@8");
IMPORT_SLOT(slotSetBackgroundDC, "__imp__skinppSetBackgroundDC@8");

namespace {

struct ExportTable {
  std::set<std::string> names;
  std::set<DWORD> ordinals;  // of every function with an address
};

// Reads the table from the module as loaded in memory, where each address in the headers is an
// offset from the module's base and needs no conversion to a file position. The 32-bit header type
// fits only a 32-bit module.
ExportTable ReadExportTable(HMODULE module) {
  ExportTable table;
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
  // An ordinal is the index in this array plus Base: with a Base of 2, index 10 is ordinal 12.
  // Unused numbers in between have a zero address and are left out.
  for (DWORD i = 0; i < exports->NumberOfFunctions; ++i)
    if (functions[i] != 0) table.ordinals.insert(exports->Base + i);
  auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    table.names.insert(reinterpret_cast<const char*>(base + names[i]));
  return table;
}

class SkinLibExports : public testing::Test {
 protected:
  void SetUp() override {
    // GetModuleHandleA does not raise the module's reference count, so there is nothing to free in
    // a TearDown.
    m_module = GetModuleHandleA("vaZedu.dll");  // loaded through the import library
    ASSERT_NE(m_module, nullptr);
  }
  HMODULE m_module = nullptr;
};

TEST_F(SkinLibExports, OnlyTheThreeSkinppFunctionsHaveNames) {
  const ExportTable table = ReadExportTable(m_module);
  // Comparing the whole set makes any additional name fail as well as a missing one. The lookups
  // below try plain and decorated spellings that must not resolve.
  EXPECT_EQ(table.names, (std::set<std::string>{"skinppGetBitmapRes", "skinppSetBackgroundDC",
                                                "skinppSetDialogEraseBkgnd"}));
  for (const char* name : {"SkinLibLoad", "SkinLibLoad@8", "_SkinLibLoad@8", "SkinLibUnload",
                           "SkinLibRegisterFrame", "SkinLibLoadIcon", "skinppGetBitmapRes@4"})
    EXPECT_EQ(GetProcAddress(m_module, name), nullptr) << name;
}

TEST_F(SkinLibExports, EightFunctionsByOrdinalBesideTheNamedOnes) {
  const ExportTable table = ReadExportTable(m_module);
  // Finds the ordinals of the named functions by address: an ordinal belongs to a name when both
  // lookups return the same function. This relies on no two exports sharing an address, which the
  // count of 3 below would reveal for the named ones.
  std::set<DWORD> named;
  for (const std::string& name : table.names) {
    const FARPROC function = GetProcAddress(m_module, name.c_str());
    ASSERT_NE(function, nullptr) << name;
    // MAKEINTRESOURCEA puts the number where a name pointer is expected, and GetProcAddress then
    // looks it up as an ordinal.
    for (DWORD ordinal : table.ordinals)
      if (GetProcAddress(m_module, MAKEINTRESOURCEA(ordinal)) == function) named.insert(ordinal);
  }
  std::set<DWORD> unnamed;
  for (DWORD ordinal : table.ordinals)
    if (named.count(ordinal) == 0) unnamed.insert(ordinal);
  EXPECT_EQ(named.size(), 3u);
  // These ordinals are fixed numbers that the import library binds to, so a renumbered export has
  // to fail here.
  EXPECT_EQ(unnamed, (std::set<DWORD>{2, 3, 4, 5, 12, 24, 37, 39}));
}

TEST_F(SkinLibExports, ImportLibraryBindsEachDeclarationToItsExport) {
  struct Binding {
    const char* what;
    // Holds either a name or an ordinal made to look like a pointer, so it must not be printed as
    // text; the field above serves for messages.
    LPCSTR m_export;
    FARPROC imported;  // what the loader put in this program's import slot
  };
  const Binding bindings[] = {
      {"unload", MAKEINTRESOURCEA(2), slotUnload},
      {"load", MAKEINTRESOURCEA(3), slotLoad},
      {"is loaded", MAKEINTRESOURCEA(4), slotIsLoaded},
      {"switch", MAKEINTRESOURCEA(5), slotSwitch},
      {"register frame", MAKEINTRESOURCEA(12), slotRegisterFrame},
      {"icon", MAKEINTRESOURCEA(24), slotLoadIcon},
      {"window skin", MAKEINTRESOURCEA(37), slotSetWindowSkin},
      {"window hiding", MAKEINTRESOURCEA(39), slotWindowHiding},
      {"bitmap", "skinppGetBitmapRes", slotGetBitmapRes},
      {"dialog erase", "skinppSetDialogEraseBkgnd", slotSetDialogEraseBkgnd},
      {"background", "skinppSetBackgroundDC", slotSetBackgroundDC},
  };
  // The loader filled the slots before the tests began, so equal addresses show that a call
  // through the header's declaration reaches the intended export.
  for (const Binding& binding : bindings) {
    const FARPROC exported = GetProcAddress(m_module, binding.m_export);
    // Checked separately because a missing export and an empty slot would both be null and pass
    // the comparison below.
    EXPECT_NE(exported, nullptr) << binding.what;
    EXPECT_EQ(exported, binding.imported) << binding.what;
  }
}

}  // namespace
