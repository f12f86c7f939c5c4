# SPDX-License-Identifier: MIT
"""The program's accessibility tree as a screen reader reads it, over the session's
accessibility bus."""


def application_of(pid):
    """The program's accessible application, found by its process id; None while it is not
    on the bus."""
    import pyatspi
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def nodes_of(app, roles):
    """Every node below app with one of these roles."""
    found = []

    def walk(node):
        for child in node:
            if child is None:
                continue
            if child.getRole() in roles:
                found.append(child)
            walk(child)
    walk(app)
    return found
