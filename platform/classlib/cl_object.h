// The root object and the run-time class records that let a class be made from its name
// (the splitter's panes and the document template build their windows that way).
#pragma once

#include <windows.h>

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();  // null: the class can't be made dynamically
  const CRuntimeClass* (*m_pfnGetBaseClass)();
  const CRuntimeClass* m_pNextClass;  // every registered class, newest first

  // A new object of the class; null when it can't be made dynamically.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // The registered class of that name (case-sensitive), null when there is none.
  static const CRuntimeClass* FromName(const char* className);
  static CObject* CreateObject(const char* className);
};

// Links a class record into the list at static-initialisation time.
struct ClassRegistration {
  explicit ClassRegistration(CRuntimeClass* cls);
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;

  static CRuntimeClass classCObject;
  static const CRuntimeClass* GetThisClass() { return &classCObject; }

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                                       \
 public:                                                                  \
  static CRuntimeClass class##class_name;                                 \
  static const CRuntimeClass* GetThisClass() { return &class##class_name; } \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define CL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                         \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                 create, &base_class_name::GetThisClass, nullptr}; \
  static ClassRegistration _init_##class_name(&class_name::class##class_name);                  \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  CL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)           \
  CObject* class_name::CreateObject() { return new class_name; } \
  CL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)

// The object as the given class when it is one, else null.
#define DYNAMIC_DOWNCAST(class_name, object) \
  ((object) && (object)->IsKindOf(RUNTIME_CLASS(class_name)) ? static_cast<class_name*>(object) : nullptr)
