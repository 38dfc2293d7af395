#pragma once
// CObject and CRuntimeClass: the framework's run-time type information, creation
// by class name and the serialisation hook. Every class that uses one of the
// IMPLEMENT_ macros registers itself by name when the program starts.
#include "platform/core/Types.h"

class CArchive;
class CDumpContext; // diagnostics only; nothing writes to one
class CObject;

// Schema of a class that is not serialisable.
constexpr UINT NOT_SERIAL_SCHEMA = 0xFFFF;
// Or-ed into a schema: the class reads older schemas itself (GetObjectSchema).
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                  // NOT_SERIAL_SCHEMA when the class is not serialisable
    CObject* (*m_pfnCreateObject)(); // null when the class cannot be created by name
    CRuntimeClass* m_pBaseClass;

    // A new object of the class; null when the class is not creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // The registered class of that name; null when there is none.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
    // Adds a class to the registry (the IMPLEMENT_ macros do it at start-up).
    static void Register(CRuntimeClass* pClass);
};

class CObject {
public:
    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass() { return &classCObject; }
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext&) const {}

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// CArchive::ReadObject, for the extraction operator of IMPLEMENT_SERIAL.
CObject* AfxReadObject(CArchive& ar, const CRuntimeClass* pClassRefRequested);

// Registers a class at static-initialisation time.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pClass) { CRuntimeClass::Register(pClass); }
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    static CRuntimeClass* GetThisClass() {                                                         \
        return &class##class_name;                                                                 \
    }                                                                                              \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                 \
    DECLARE_DYNCREATE(class_name)                                                                  \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define POSTCARD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)              \
    constinit CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), \
                                                             UINT(wSchema), pfnNew,                \
                                                             RUNTIME_CLASS(base_class_name)};      \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                           \
        return RUNTIME_CLASS(class_name);                                                          \
    }                                                                                              \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    POSTCARD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NOT_SERIAL_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject() {                                                          \
        return new class_name;                                                                     \
    }                                                                                              \
    POSTCARD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NOT_SERIAL_SCHEMA,                \
                                    class_name::CreateObject)

// The extraction operator reads an object written with WriteObject (or <<) and
// refuses one that is not a class_name.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                     \
    CObject* class_name::CreateObject() {                                                          \
        return new class_name;                                                                     \
    }                                                                                              \
    POSTCARD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema,                          \
                                    class_name::CreateObject)                                      \
    CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                         \
        pOb = static_cast<class_name*>(AfxReadObject(ar, RUNTIME_CLASS(class_name)));              \
        return ar;                                                                                 \
    }

// Null when the object is null or not of the class.
template <class T> T* PostcardDynamicDowncast(CObject* p) {
    return p && p->IsKindOf(T::GetThisClass()) ? static_cast<T*>(p) : nullptr;
}
template <class T> const T* PostcardDynamicDowncast(const CObject* p) {
    return p && p->IsKindOf(T::GetThisClass()) ? static_cast<const T*>(p) : nullptr;
}

#define DYNAMIC_DOWNCAST(class_name, object) (::PostcardDynamicDowncast<class_name>(object))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
