/*
 * Keeps a linked list of class records, so that a class can be found by name, created through its
 * record and tested for ancestry. Static registrations push records onto the list; lookups by name
 * walk it, while ancestry tests follow each record's base-class function instead.
 */
#include "platform/classlib/cl_object.h"

#include <cstring>

namespace {

const CRuntimeClass*& FirstClass() {
  static const CRuntimeClass* first = nullptr;
  return first;
}

const CRuntimeClass* NoBase() { return nullptr; }

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, &NoBase, nullptr};
static ClassRegistration _init_CObject(&CObject::classCObject);

ClassRegistration::ClassRegistration(CRuntimeClass* cls) {
  // The old head must be stored before it is replaced, else the records registered earlier are
  // lost.
  cls->m_pNextClass = FirstClass();
  FirstClass() = cls;
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // A class counts as derived from itself; a null base matches nothing.
  for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass()) {
    if (c == base) return TRUE;
  }
  return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  for (const CRuntimeClass* c = FirstClass(); c; c = c->m_pNextClass) {
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  }
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  const CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
