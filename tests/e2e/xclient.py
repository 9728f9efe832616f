"""A tiny X11 client (ctypes on libX11 and libXtst) for end-to-end tests of the real program under Xvfb:
find windows by title, send the window manager's close request, type keys and read the pixels of a window."""
import ctypes
import ctypes.util
import time

_x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
_xt = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = Window
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XInternAtom.restype = Atom
_x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                          ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
_x.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
_x.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
_x.XFlush.argtypes = [ctypes.c_void_p]
_x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XFree.argtypes = [ctypes.c_void_p]
_x.XKeysymToKeycode.restype = ctypes.c_ubyte
_x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x.XStringToKeysym.restype = ctypes.c_ulong
_x.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x.XSetInputFocus.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_ulong]
_x.XRaiseWindow.argtypes = [ctypes.c_void_p, Window]
_xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
_x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
_x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.c_int]


class XAttrs(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XAttrs)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


_x.XGetImage.restype = ctypes.POINTER(XImage)
_x.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                         ctypes.c_ulong, ctypes.c_int]
_x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]


# Windows come and go while we look at them: a request about one that has just gone fails with BadWindow, which
# Xlib's default handler answers by ending the process. The callers see such a window as not found instead.
_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ErrorHandler(lambda display, event: 0)
_x.XSetErrorHandler.argtypes = [_ErrorHandler]


class Display:
    def __init__(self):
        _x.XSetErrorHandler(_ignore_errors)
        self.d = _x.XOpenDisplay(None)
        if not self.d:
            raise RuntimeError("no X display")
        self.root = _x.XDefaultRootWindow(self.d)

    def _children(self, w):
        root, parent = Window(), Window()
        kids = ctypes.POINTER(Window)()
        n = ctypes.c_uint()
        if not _x.XQueryTree(self.d, w, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                             ctypes.byref(n)):
            return []
        out = [kids[i] for i in range(n.value)]
        if kids:
            _x.XFree(kids)
        return out

    def windows(self):
        """All mapped windows with a name: list of (window, name)."""
        found = []
        stack = [self.root]
        while stack:
            w = stack.pop()
            name = ctypes.c_char_p()
            if _x.XFetchName(self.d, w, ctypes.byref(name)) and name.value is not None:
                attrs = XAttrs()
                _x.XGetWindowAttributes(self.d, w, ctypes.byref(attrs))
                if attrs.map_state == 2:  # IsViewable
                    found.append((w, name.value.decode("latin-1")))
            stack.extend(self._children(w))
        return found

    def wait_for(self, title, timeout=20.0, exclude=()):
        end = time.time() + timeout
        while time.time() < end:
            for w, name in self.windows():
                if name == title and w not in exclude:
                    return w
            time.sleep(0.1)
        return None

    def close_request(self, w):
        """What a window manager sends when the user closes a window: WM_PROTOCOLS / WM_DELETE_WINDOW."""
        ev = XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = w
        ev.xclient.message_type = _x.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data[0] = _x.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        ev.xclient.data[1] = 0  # CurrentTime
        _x.XSendEvent(self.d, w, 0, 0, ctypes.byref(ev))
        _x.XFlush(self.d)

    def size(self, w):
        attrs = XAttrs()
        _x.XGetWindowAttributes(self.d, w, ctypes.byref(attrs))
        return attrs.width, attrs.height

    def pixels(self, w, x, y, width, height):
        """The raw pixels of a part of a window (ZPixmap), for comparing what two runs show."""
        _x.XSync(self.d, 0)
        image = _x.XGetImage(self.d, w, x, y, width, height, 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
        if not image:
            return None
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        _x.XDestroyImage(image)
        return data

    def focus(self, w):
        _x.XRaiseWindow(self.d, w)
        _x.XSetInputFocus(self.d, w, 1, 0)  # RevertToPointerRoot, CurrentTime
        _x.XSync(self.d, 0)

    def key(self, keysym_name):
        code = _x.XKeysymToKeycode(self.d, _x.XStringToKeysym(keysym_name.encode()))
        _xt.XTestFakeKeyEvent(self.d, code, 1, 0)
        _xt.XTestFakeKeyEvent(self.d, code, 0, 0)
        _x.XSync(self.d, 0)

    def map_keysyms(self, names):
        """Gives each named keysym that the keyboard map lacks a free key of its own. xdotool types such a character
        by changing the map just before the key press, and a program can see the press before the change; with the
        map made before the program starts, nothing changes while it runs."""
        low, high = ctypes.c_int(), ctypes.c_int()
        _x.XDisplayKeycodes(self.d, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = _x.XGetKeyboardMapping(self.d, low.value, count, ctypes.byref(per))
        free = [low.value + i for i in range(count)
                if all(table[i * per.value + j] == 0 for j in range(per.value))]
        _x.XFree(table)
        for name in names:
            keysym = _x.XStringToKeysym(name.encode())
            if not keysym or _x.XKeysymToKeycode(self.d, keysym) or not free:
                continue
            syms = (ctypes.c_ulong * per.value)(*([keysym] * per.value))
            _x.XChangeKeyboardMapping(self.d, free.pop(), per.value, syms, 1)
        _x.XSync(self.d, 0)
