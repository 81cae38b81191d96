// Classes made from their names, as the splitter and the document template make their panes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classlib/classlib.h"

namespace {

// DECLARE_DYNCREATE lets the library build this class from its name alone; CAbstractProbe below
// has only DECLARE_DYNAMIC, so its name can be looked up but no object comes of it.
class CProbePane : public CWnd {
  DECLARE_DYNCREATE(CProbePane)
};
IMPLEMENT_DYNCREATE(CProbePane, CWnd)

class CAbstractProbe : public CWnd {
  DECLARE_DYNAMIC(CAbstractProbe)
};
IMPLEMENT_DYNAMIC(CAbstractProbe, CWnd)

}  // namespace

TEST(RuntimeClassTest, CreatesRegisteredClassesByName) {
  std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CProbePane"));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CProbePane)));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(object->IsKindOf(RUNTIME_CLASS(CDialog)));
  EXPECT_EQ(object->GetRuntimeClass(), RUNTIME_CLASS(CProbePane));

  // Here the class object itself makes the instance, with no search by name; the downcast would
  // give null if the result were not a CWnd.
  std::unique_ptr<CObject> wnd(RUNTIME_CLASS(CWnd)->CreateObject());
  EXPECT_NE(DYNAMIC_DOWNCAST(CWnd, wnd.get()), nullptr);
}

TEST(RuntimeClassTest, UnknownAndNonCreatableClassesGiveNothing) {
  EXPECT_EQ(CRuntimeClass::FromName("CNoSuchPane"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchPane"), nullptr);
  // The name must be found first, so that the null below can only mean the class is not creatable,
  // unlike CNoSuchPane, which is not registered.
  ASSERT_NE(CRuntimeClass::FromName("CAbstractProbe"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CAbstractProbe"), nullptr);
  CAbstractProbe probe;
  EXPECT_EQ(probe.GetRuntimeClass(), CRuntimeClass::FromName("CAbstractProbe"));
  EXPECT_TRUE(RUNTIME_CLASS(CDialog)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
}
