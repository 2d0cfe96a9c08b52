#!/usr/bin/python3
# A stand-in desktop on a private D-Bus session bus: a notification server
# (org.freedesktop.Notifications) that writes each notification it receives
# as one line "titre | texte" into the file given, and a StatusNotifierWatcher
# with a host registered, so that Qt's tray icon speaks D-Bus as on a real
# desktop. Writes "prêt" on standard output once both names are taken.
# With VELMORA_BUREAU_SANS_PLATEAU set, no StatusNotifierWatcher: a desktop
# without a notification area (stock GNOME), only its notification server.
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NOTIFICATIONS = "org.freedesktop.Notifications"
SURVEILLANT = "org.kde.StatusNotifierWatcher"


class Notifications(dbus.service.Object):
    def __init__(self, bus, fichier):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.fichier = fichier
        self.numero = 0

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, application, remplace, icone, titre, texte, actions, indices, delai):
        self.numero += 1
        with open(self.fichier, "a", encoding="utf-8") as f:
            f.write(titre + " | " + texte.replace("\n", " / ") + "\n")
        return self.numero

    @dbus.service.method(NOTIFICATIONS, out_signature="as")
    def GetCapabilities(self):
        return ["body", "actions"]

    @dbus.service.method(NOTIFICATIONS, out_signature="ssss")
    def GetServerInformation(self):
        return ("Bureau factice", "Velmora", "1.0", "1.2")

    @dbus.service.method(NOTIFICATIONS, in_signature="u")
    def CloseNotification(self, numero):
        pass


class Surveillant(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.elements = []

    @dbus.service.method(SURVEILLANT, in_signature="s", sender_keyword="expediteur")
    def RegisterStatusNotifierItem(self, service, expediteur=None):
        self.elements.append(service if service.startswith(":") else expediteur + service)
        self.StatusNotifierItemRegistered(self.elements[-1])

    @dbus.service.method(SURVEILLANT, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(SURVEILLANT, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    # Qt reads the properties through the object's description: it must name them.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s", path_keyword="chemin", connection_keyword="connexion")
    def Introspect(self, chemin, connexion):
        xml = dbus.service.Object.Introspect(self, chemin, connexion)
        proprietes = ('<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
                      '<property name="ProtocolVersion" type="i" access="read"/>'
                      '<property name="RegisteredStatusNotifierItems" type="as" access="read"/>')
        return xml.replace('<interface name="%s">' % SURVEILLANT, '<interface name="%s">' % SURVEILLANT + proprietes)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, nom):
        return self.GetAll(interface)[nom]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array(self.elements, signature="s"),
        }


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    sans_plateau = bool(os.environ.get("VELMORA_BUREAU_SANS_PLATEAU"))
    gardes = [dbus.service.BusName(NOTIFICATIONS, bus)] + ([] if sans_plateau else [dbus.service.BusName(SURVEILLANT, bus)])
    objets = [Notifications(bus, sys.argv[1])] + ([] if sans_plateau else [Surveillant(bus)])
    print("prêt", flush=True)
    GLib.MainLoop().run()
    del gardes, objets


if __name__ == "__main__":
    main()
