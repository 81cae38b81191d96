// A full repaint of the table's back buffer (four full hands, four thrown areas, the plates and
// the clock) against one BitBlt of the same size from a memory context, in the same run, and
// the GDI objects of the process before and after 1,000 repaints. Run by hand under Wine.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "bench/support/measure.h"
#include "platform/closed_api/skinlib_api.h"
#include "tests/game/board_fixture.h"
#include "tests/support/test_skin.h"

namespace {

constexpr int kWarmUp = 50;
constexpr int kRepaints = 1000;

// Steps that cannot fail, each timed over kRepaints after kWarmUp.
template <typename Step>
Figures Measure(Step step) {
  // The step has no result of its own, so the lambda reports success for each call.
  Figures figures;
  MeasureMicroseconds(kWarmUp, kRepaints, [&] {
    step();
    return true;
  }, figures);
  return figures;
}

DWORD GdiObjects() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

// Wine answers GetGuiResources with 0, so the program's own GDI calls are counted as well: the
// program's import table entries of the functions that make and free GDI objects are pointed
// at counting stand-ins.
LONG g_made = 0;
// Both counters run from the program's start; Run takes differences between two readings.
LONG g_freed = 0;
// The real gdi32 functions. Patch fills each pointer before it redirects an import, because the
// counting functions call through them.
decltype(&CreateCompatibleDC) g_createDC;
decltype(&CreateCompatibleBitmap) g_createBitmap;
decltype(&CreateBitmap) g_createMono;
decltype(&CreateSolidBrush) g_createBrush;
decltype(&CreateFontIndirectA) g_createFont;
decltype(&DeleteDC) g_deleteDC;
decltype(&DeleteObject) g_deleteObject;

template <typename H>
H Made(H handle) {
  // A null handle means that nothing was made, so a failed call isn't counted.
  if (handle) ++g_made;
  return handle;
}
HDC WINAPI CountCreateDC(HDC dc) { return Made(g_createDC(dc)); }
HBITMAP WINAPI CountCreateBitmap(HDC dc, int w, int h) { return Made(g_createBitmap(dc, w, h)); }
HBITMAP WINAPI CountCreateMono(int w, int h, UINT planes, UINT bits, const void* data) {
  return Made(g_createMono(w, h, planes, bits, data));
}
HBRUSH WINAPI CountCreateBrush(COLORREF c) { return Made(g_createBrush(c)); }
HFONT WINAPI CountCreateFont(const LOGFONTA* f) { return Made(g_createFont(f)); }
BOOL WINAPI CountDeleteDC(HDC dc) {
  const BOOL ok = g_deleteDC(dc);
  if (ok) ++g_freed;
  return ok;
}
BOOL WINAPI CountDeleteObject(HGDIOBJ object) {
  const BOOL ok = g_deleteObject(object);
  // Counts an object of whatever kind, so a drawing routine that starts to use another creating
  // function needs a counterpart for it here, or more frees than makes will show.
  if (ok) ++g_freed;
  return ok;
}

// Redirects the program's own calls of one gdi32 function. It finds the function's address, stores
// it in *original, then replaces that address in the import table of the running program. Calls
// that a DLL makes go through the DLL's own table and aren't counted.
void Patch(const char* name, void* counting, void** original) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  FARPROC target = GetProcAddress(GetModuleHandleA("gdi32.dll"), name);
  *original = reinterpret_cast<void*>(target);
  // The table has no length to go by: a descriptor with a zero Name ends it, and a zero entry ends
  // each address list.
  for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name; ++desc) {
    for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk); thunk->u1.Function; ++thunk) {
      // FirstThunk leads to the addresses the loader has filled in, so the match is by address and
      // not by name.
      if (reinterpret_cast<FARPROC>(thunk->u1.Function) != target) continue;
      DWORD protect = 0;
      // The page of the import addresses may be read-only. It is opened for this one store, and
      // then gets back the protection it had.
      VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, PAGE_READWRITE, &protect);
      thunk->u1.Function = reinterpret_cast<ULONG_PTR>(counting);
      VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, protect, &protect);
    }
  }
}

void CountGdiCalls() {
  Patch("CreateCompatibleDC", reinterpret_cast<void*>(&CountCreateDC), reinterpret_cast<void**>(&g_createDC));
  Patch("CreateCompatibleBitmap", reinterpret_cast<void*>(&CountCreateBitmap), reinterpret_cast<void**>(&g_createBitmap));
  Patch("CreateBitmap", reinterpret_cast<void*>(&CountCreateMono), reinterpret_cast<void**>(&g_createMono));
  Patch("CreateSolidBrush", reinterpret_cast<void*>(&CountCreateBrush), reinterpret_cast<void**>(&g_createBrush));
  Patch("CreateFontIndirectA", reinterpret_cast<void*>(&CountCreateFont), reinterpret_cast<void**>(&g_createFont));
  Patch("DeleteDC", reinterpret_cast<void*>(&CountDeleteDC), reinterpret_cast<void**>(&g_deleteDC));
  Patch("DeleteObject", reinterpret_cast<void*>(&CountDeleteObject), reinterpret_cast<void**>(&g_deleteObject));
}

void Run(const ViewSize& view) {
  TestSkin skin(std::string("bench-") + view.name);
  skin.WriteBitmap("hx.bmp", 229, 24, RGB(90, 60, 30), RGB(255, 0, 255));
  skin.WriteBitmap("hz.bmp", 229, 24, RGB(150, 40, 40), RGB(255, 0, 255));
  skin.WriteBitmap("sx.bmp", 24, 229, RGB(90, 60, 30), RGB(255, 0, 255));
  skin.WriteBitmap("sz.bmp", 24, 229, RGB(150, 40, 40), RGB(255, 0, 255));
  skin.WriteIni({{"HengXian", "hx.bmp"}, {"HengZhuang", "hz.bmp"}, {"ShuXian", "sx.bmp"}, {"ShuZhuang", "sz.bmp"}});
  // The skin is loaded before the table is built and unloaded after the block below has destroyed
  // it.
  SkinLibLoad(skin.IniPath().c_str(), 1);
  {
    TestTable table(view, 2);
    table.seatUsers = {{0, {1, "对家"}}, {1, {2, "下家"}}, {2, {3, "自己"}}, {3, {4, "上家"}}};
    table.Painter().LoadSeatNames();
    // Four full hands, all face up, spread as far as the layout goes, and four thrown areas.
    std::vector<int> own;
    for (int i = 0; i < kHandSlots; ++i) own.push_back(CardCode(i * 3));
    FillRoundStart(table.State().Info(), own, 3, 2);
    table.Board().StartDealing();
    for (int seat = 0; seat < 3; ++seat) {
      std::vector<int> hand;
      for (int i = 0; i < kHandSlots; ++i) hand.push_back(CardCode(i * 3 + seat + 1));
      table.Board().PlaceHand(seat, 41, hand.data());
      table.Board().SetFaceDown(seat, FALSE);
      // Only the first 8 entries get a card; the others stay -1.
      std::vector<int> thrown(kHandSlots, -1);
      for (int i = 0; i < 8; ++i) thrown[i] = CardCode(120 + i * 4 + seat);
      table.Board().SetThrownCards(seat, 8, thrown.data());
    }
    std::vector<int> thrown(kHandSlots, -1);
    for (int i = 0; i < 8; ++i) thrown[i] = CardCode(121 + i * 4);
    table.Board().SetThrownCards(3, 8, thrown.data());
    table.Painter().ResetForRound();
    table.Painter().SetPoints(1, 35);
    table.Painter().StartClock(3, 27);

    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would give another one.
    HBITMAP fromBitmap = CreateCompatibleBitmap(screen, view.width, view.height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(from, fromBitmap);
    HDC target = table.BackBuffer()->GetSafeHdc();

    // One repaint before the first readings, so that objects made once and then kept don't count
    // as left alive.
    table.FullRepaint();
    const DWORD before = GdiObjects();
    const LONG madeBefore = g_made, freedBefore = g_freed;
    const Figures repaint = Measure([&] { table.FullRepaint(); });
    const DWORD after = GdiObjects();
    // Read before the blit and the partial drawings are timed, so the differences belong to the
    // full repaints alone.
    const LONG made = g_made - madeBefore, freed = g_freed - freedBefore;
    // Copies the same area to the same target as the repaint, which makes the two medians
    // comparable.
    const Figures blit = Measure([&] { BitBlt(target, 0, 0, view.width, view.height, from, 0, 0, SRCCOPY); });
    // The cards and the plates are timed in loops of their own, so their medians needn't add up to
    // that of the full repaint.
    const Figures cards = Measure([&] { table.Board().DrawBoard(table.BackBuffer()); });
    const Figures plates = Measure([&] { table.Painter().DrawPlates(table.BackBuffer()); });
    // GDI may hold drawing calls back in a batch; this completes them before the figures are
    // printed and the contexts go.
    GdiFlush();

    // The ratio divides the medians: 3000 us against 500 us prints 6.0. A blit median of 0 prints
    // 0.0 instead of dividing by it.
    std::printf("%s (client %d x %d): full repaint median %.0f us (goal <= 8000), mean %.0f us; one BitBlt median "
                "%.0f us, mean %.0f us; ratio %.1f (median)\n",
                view.name, view.width, view.height, repaint.median, repaint.mean, blit.median, blit.mean,
                blit.median > 0 ? repaint.median / blit.median : 0.0);
    std::printf("%s: of it the cards %.0f us, the four plates %.0f us (medians)\n", view.name, cards.median,
                plates.median);
    std::printf("%s: GetGuiResources GDI objects before %lu, after %d repaints %lu\n", view.name,
                static_cast<unsigned long>(before), kWarmUp + kRepaints, static_cast<unsigned long>(after));
    // The warm-up repaints lie between the two readings as well, so the divisor is 50 + 1000 =
    // 1050: 2100 objects made would print as 2.0 per repaint.
    std::printf("%s: the program's own GDI objects over those repaints: %ld made, %ld freed, %ld left alive "
                "(%.1f made and freed again per repaint)\n",
                view.name, static_cast<long>(made), static_cast<long>(freed), static_cast<long>(made - freed),
                static_cast<double>(made) / (kWarmUp + kRepaints));
    // A bitmap can't be deleted while a context has it selected, so the old one goes back first.
    SelectObject(from, old);
    DeleteObject(fromBitmap);
    DeleteDC(from);
  }
  SkinLibUnload();
}

}  // namespace

int main() {
  // Comes before the runs: an object made uncounted and freed later would make the frees outnumber
  // the makes.
  CountGdiCalls();
  HallFolder hall;
  Run(kLargeView);
  Run(kSmallView);
  return 0;
}
