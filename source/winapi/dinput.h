// Input devices shaped like DirectInput 8: the device-instance, object-instance, capability,
// data-format and buffered-data records with their numeric constants and result codes, and two
// plain interfaces (no COM) for the input object and its devices. The devices are fed from SDL:
// the keyboard and the mouse are buffered devices filled by key, button, wheel and relative
// motion events; joysticks are polled devices read from SDL's joystick state.
#pragma once

#include <cstdint>

#include "winapi/winTypes.h"

typedef int32_t HRESULT;
typedef int32_t LONG;

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

// Result codes.
constexpr HRESULT DI_OK = 0;
// A read succeeded but the device's buffer had overflowed and lost records since the last one.
constexpr HRESULT DI_BUFFEROVERFLOW = 1;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT E_PENDING = HRESULT(0x8000000A);
constexpr HRESULT DIERR_GENERIC = HRESULT(0x80004005);
constexpr HRESULT DIERR_UNSUPPORTED = HRESULT(0x80004001);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = HRESULT(0x80070005);
constexpr HRESULT DIERR_NOTFOUND = HRESULT(0x80070002);
constexpr HRESULT DIERR_NOTACQUIRED = HRESULT(0x8007000C);
constexpr HRESULT DIERR_NOTINITIALIZED = HRESULT(0x80070015);
constexpr HRESULT DIERR_INPUTLOST = HRESULT(0x8007001E);
constexpr HRESULT DIERR_INVALIDPARAM = HRESULT(0x80070057);
constexpr HRESULT DIERR_NOTBUFFERED = HRESULT(0x80040207);
constexpr HRESULT DIERR_DEVICENOTREG = HRESULT(0x80040154);
constexpr HRESULT DIERR_ACQUIRED = HRESULT(0x800700AA);

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

struct GUID
{
   uint32_t Data1;
   uint16_t Data2;
   uint16_t Data3;
   uint8_t Data4[8];
};

bool operator==(const GUID& left, const GUID& right);

// Object kinds, by their type identifier.
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_Button;
extern const GUID GUID_Key;
extern const GUID GUID_POV;
extern const GUID GUID_Unknown;

// Device types: the low byte of a device instance's type field.
enum : DWORD
{
   DI8DEVCLASS_ALL = 0,
   DI8DEVTYPE_DEVICE = 0x11,
   DI8DEVTYPE_MOUSE = 0x12,
   DI8DEVTYPE_KEYBOARD = 0x13,
   DI8DEVTYPE_JOYSTICK = 0x14,
   DI8DEVTYPE_GAMEPAD = 0x15,
};

// Enumeration flags and callback answers.
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;
constexpr DWORD DIDFT_ALL = 0x00000000;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Object type bits; the object's instance number sits in bits 8 to 23.
enum : DWORD
{
   DIDFT_RELAXIS = 0x00000001,
   DIDFT_ABSAXIS = 0x00000002,
   DIDFT_AXIS = 0x00000003,
   DIDFT_PSHBUTTON = 0x00000004,
   DIDFT_TGLBUTTON = 0x00000008,
   DIDFT_BUTTON = 0x0000000C,
   DIDFT_POV = 0x00000010,
   DIDFT_ANYINSTANCE = 0x00FFFF00,
   DIDFT_INSTANCEMASK = DIDFT_ANYINSTANCE,
};
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD instance) { return (instance & 0xFFFF) << 8; }
constexpr DWORD DIDFT_GETINSTANCE(DWORD type) { return (type >> 8) & 0xFFFF; }
constexpr DWORD DIDFT_GETTYPE(DWORD type) { return type & 0xFF; }

// Data-format flags.
constexpr DWORD DIDF_ABSAXIS = 0x00000001;
constexpr DWORD DIDF_RELAXIS = 0x00000002;

// Capability flags.
constexpr DWORD DIDC_ATTACHED = 0x00000001;
constexpr DWORD DIDC_POLLEDDEVICE = 0x00000002;
constexpr DWORD DIDC_POLLEDDATAFORMAT = 0x00000008;

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

// Properties, and how a property record names its object.
enum DIPROPERTY : uint32_t
{
   DIPROP_BUFFERSIZE = 1,
   DIPROP_AXISMODE = 2,
   DIPROP_RANGE = 4,
};
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;
constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;

// A point-of-view hat's reading when centred; otherwise hundredths of a degree clockwise from up.
constexpr DWORD DIPOV_CENTERED = 0xFFFFFFFF;

constexpr uint32_t MAX_PATH = 260;

struct DIDEVICEINSTANCE
{
   DWORD dwSize;
   GUID guidInstance;
   GUID guidProduct;
   DWORD dwDevType;
   char tszInstanceName[MAX_PATH];
   char tszProductName[MAX_PATH];
};

struct DIDEVICEOBJECTINSTANCE
{
   DWORD dwSize;
   GUID guidType;
   DWORD dwOfs;
   DWORD dwType;
   DWORD dwFlags;
   char tszName[MAX_PATH];
};

struct DIDEVCAPS
{
   DWORD dwSize;
   DWORD dwFlags;
   DWORD dwDevType;
   DWORD dwAxes;
   DWORD dwButtons;
   DWORD dwPOVs;
   DWORD dwFFSamplePeriod;
   DWORD dwFFMinTimeResolution;
   DWORD dwFirmwareRevision;
   DWORD dwHardwareRevision;
   DWORD dwFFDriverVersion;
};
static_assert(sizeof(DIDEVCAPS) == 44);

struct DIOBJECTDATAFORMAT
{
   const GUID* pguid;
   DWORD dwOfs;
   DWORD dwType;
   DWORD dwFlags;
};

struct DIDATAFORMAT
{
   DWORD dwSize;
   DWORD dwObjSize;
   DWORD dwFlags;
   DWORD dwDataSize;
   DWORD dwNumObjs;
   DIOBJECTDATAFORMAT* rgodf;
};

// One buffered reading: the data-format offset of the object, its new value, when and in which
// order it happened.
struct DIDEVICEOBJECTDATA
{
   DWORD dwOfs;
   DWORD dwData;
   DWORD dwTimeStamp;
   DWORD dwSequence;
   DWORD uAppData;
};
static_assert(sizeof(DIDEVICEOBJECTDATA) == 20);

struct DIPROPHEADER
{
   DWORD dwSize;
   DWORD dwHeaderSize;
   DWORD dwObj;
   DWORD dwHow;
};

struct DIPROPDWORD
{
   DIPROPHEADER diph;
   DWORD dwData;
};

struct DIPROPRANGE
{
   DIPROPHEADER diph;
   LONG lMin;
   LONG lMax;
};

typedef BOOL (*LPDIENUMDEVICESCALLBACK)(const DIDEVICEINSTANCE* instance, void* context);
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACK)(const DIDEVICEOBJECTINSTANCE* object, void* context);

class IDirectInputDevice8
{
public:
   virtual DWORD Release() = 0;
   virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
   virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACK callback, void* context, DWORD flags) = 0;
   virtual HRESULT GetProperty(DIPROPERTY property, DIPROPHEADER* header) = 0;
   virtual HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header) = 0;
   virtual HRESULT Acquire() = 0;
   virtual HRESULT Unacquire() = 0;
   virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
   virtual HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* inOut, DWORD flags) = 0;
   virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
   virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
   virtual HRESULT Poll() = 0;

protected:
   virtual ~IDirectInputDevice8() = default;
};

class IDirectInput8
{
public:
   virtual DWORD Release() = 0;
   virtual HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8** device, void* outer) = 0;
   virtual HRESULT EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACK callback, void* context, DWORD flags) = 0;

protected:
   virtual ~IDirectInput8() = default;
};

// The interface identifier the input object is asked for.
extern const GUID IID_IDirectInput8W;

typedef HRESULT (*DirectInput8CreateFunction)(HINSTANCE module, DWORD version, const GUID& interfaceId,
                                              void** object, void* outer);

// Creates the input object: DIERR_INVALIDPARAM without an object pointer or for another
// interface, DIERR_NOTINITIALIZED for a version other than 0x0800 or when SDL's joysticks
// cannot start.
HRESULT DirectInput8Create(HINSTANCE module, DWORD version, const GUID& interfaceId, void** object, void* outer);
