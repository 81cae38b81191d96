// The card board: every card picture on the table view (the four hands, the four thrown areas,
// the deal pile) and the card-type effect pictures, drawn into the view's back buffer. The
// cards themselves, their selection and order are the model's (card_board_model.h); this adds
// the pictures, where the areas lie on the table, the drawing, and the operations that deal,
// restore and sound a round through the table view (board_host.h).
#pragma once

#include "game/win32/board/board_host.h"
#include "game/board/card_board_model.h"
#include "game/win32/board/card_pictures.h"
#include "platform/classlib/classlib.h"
#include "ui/asl_surface.h"

// The effect pictures of the skin's px.zip, in the order they are read.
enum EffectPicture : int { kEffectL2 = 0, kEffectL3, kEffect3D2, kEffectSZ, kEffectZ, kEffectCount };

class CCardBoard : public CCardBoardModel {
 public:
  // Takes the card pictures from "kvcardres.dll" in the hall's folder.
  explicit CCardBoard(CBoardHost* host);
  ~CCardBoard() override;
  CCardBoard(const CCardBoard&) = delete;
  CCardBoard& operator=(const CCardBoard&) = delete;

  // --- pictures ---------------------------------------------------------------------------
  // From another library file (the constructor's is the hall's).
  void LoadCardPictures(const char* libraryPath);
  const CCardPictures& CardPictures() const { return m_pictures; }
  // The five effect pictures from px.zip beside the chosen skin.ini; the first that fails is
  // reported in a message box and it and the ones after it stay empty.
  void LoadEffectPictures();
  const ASL::ASLSurface& EffectSurface(int index) const { return m_effects[index]; }
  // The effect of a play type at (x, y), at the size of the px_l2 picture: type 4 px_l2, 8 and 9
  // px_3d2, 13 px_sz, any other type nothing.
  void DrawTypeEffect(CDC* dc, int x, int y, CardType type);

  // --- geometry (client coordinates of the table view) --------------------------------------
  CRect GetHandArea(int seat) const;
  // Seats 0-3 and the extra areas 4-6 (cells "124"-"126").
  CRect GetThrownArea(int seat) const;
  CRect GetPileArea() const;
  CSize GetHandStripSize(int seat) const;
  CSize GetThrownStripSize(int seat) const;
  // Where the seat's cards are drawn (empty when it has none); the hand's includes its area.
  CRect GetHandBounds(int seat) const;
  CRect GetThrownBounds(int seat) const;
  // The cards the seat's chair got at the deal (the side hands are laid out for them).
  int DealtCards(int seat) const;

  // --- drawing into any context; with clip, only the cards that meet it ------------------------
  void DrawHand(CDC* dc, int seat, int style, const CRect& area, const CRect* clip = nullptr);
  void DrawSeatHand(CDC* dc, int seat, const CRect& area, const CRect* clip = nullptr);
  void DrawThrown(CDC* dc, int seat, const CRect* clip = nullptr);
  void DrawPile(CDC* dc, const CRect* clip = nullptr);
  // The pile, the four hands and the four thrown areas, leaving out hiddenThrownSeat's.
  void DrawBoard(CDC* dc, const CRect* clip = nullptr, int hiddenThrownSeat = -1);
  // Through the table view's back buffer to the screen.
  void RepaintSeat(int seat, const CRect* rect = nullptr);
  void EraseThrown(int seat);
  void RepaintThrown(int seat);
  void RepaintPile();

  // --- hands and layout with the table view's facts -----------------------------------------
  void ResetHandLayout();
  using CCardBoardModel::LayoutThrownSlots;
  void LayoutThrownSlots();
  // The table view's spread of a side or opposite hand: 2 px compact, else 12 (10 small).
  void SetSeatHandSpread(int seat, BOOL compact);
  // The board's part of a hand turned face up: nothing unless the seat holds exactly count
  // cards; then the codes replace the shown ones, sorted, spread and face up. TRUE when done.
  BOOL TurnHandFaceUp(int seat, int count, const int* cards);
  using CCardBoardModel::CanPlaySelection;
  // With the table view's three comparison values.
  int CanPlaySelection(int seat, int mode) const;

  // --- dealing, restoring, thrown cards ---------------------------------------------------------
  void StartDealing();
  void DealAll();
  void DealOneCard();
  void FinishDealing();
  void RestoreFromTable();
  void LayoutHandsFromTable();
  void ShowPartnerHand();
  void ShowLastPlay();
  void ClearThrownIfAny(int seat);
  void ClearOtherThrown(int seat);

  // --- timers and sounds ----------------------------------------------------------------------
  void CheckAutoPass();
  // kAutoPassTimer or kPlayForNextTimer: stop it if its id is held, and forget the id.
  void KillCardTimer(UINT which);
  void SetCardTimerId(UINT which, UINT id);
  UINT GetCardTimerId(UINT which) const;
  void PlayCardsSound(const int* cards, UINT flags);
  void PlayTypeSound(CardType type);

 private:
  bool ShowsOppositeLarge() const;
  CRect CellRect(const char* name) const;
  CRect SlotRect(const CRect& area, const CardSlot& slot, int style) const;
  int SeatStyle(int seat) const;

  CBoardHost* m_host;
  ASL::ASLSurface m_effects[kEffectCount];
  CCardPictures m_pictures;
  UINT m_autoPassTimer = 0;
  UINT m_playForNextTimer = 0;
};
