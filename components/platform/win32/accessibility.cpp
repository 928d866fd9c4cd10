// Accessibility on Win32 through the system's own annotation service
// (IAccPropServices, oleacc): a control's name and description set
// explicitly, and a label whose caption changes is a polite live region,
// each change told with NotifyWinEvent.
//
// The annotations are Windows' own; where the service does not take them
// (Wine answers E_NOTIMPL), an edit is still named by the label just
// before it in the window's order of controls (window.cpp keeps each
// label there).

#include <windows.h>
#include <initguid.h>
#include <oleacc.h>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/operations.h"

namespace components::platform::win32 {
namespace {

// UI Automation's LiveSetting property, and its value Polite.
// {C12BCD8E-2A8E-4950-8AE7-3625111D58EB}
const GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

// The service, created once per thread of the event loop; null where COM
// or the service is not there.
IAccPropServices* Service() {
    static IAccPropServices* service = [] {
        IAccPropServices* created = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void**>(&created))))
            return static_cast<IAccPropServices*>(nullptr);
        return created;
    }();
    return service;
}

}  // namespace

void SetAccessibleName(HWND control, const std::wstring& name) {
    if (IAccPropServices* service = Service())
        service->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

void SetAccessibleDescription(HWND control, const std::wstring& description) {
    if (IAccPropServices* service = Service())
        service->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION, description.c_str());
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

void MarkLiveRegion(HWND control) {
    IAccPropServices* service = Service();
    if (!service) return;
    VARIANT polite;
    VariantInit(&polite);
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    service->SetHwndProp(control, OBJID_CLIENT, CHILDID_SELF, kLiveSettingProperty, polite);
}

void AnnounceChange(HWND control) {
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace components::platform::win32
