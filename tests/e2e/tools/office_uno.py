#!/usr/bin/python3
"""Asks a running LibreOffice (started with --accept="pipe,name=PIPE;urp;") about its documents,
for the end-to-end tests that copy from and paste into the real office programs:

  office_uno.py PIPE new writer|calc       opens a new empty document (its window: "Untitled N")
  office_uno.py PIPE open PATH             opens a document
  office_uno.py PIPE modified TITLE        prints "modified" or "unchanged"
  office_uno.py PIPE text TITLE            prints the document's text (Writer)
  office_uno.py PIPE select TITLE [RANGE]  selects the whole text (Writer) or a range ("A1:C1", Calc)
  office_uno.py PIPE picture TITLE         selects the first picture of a Writer document alone
  office_uno.py PIPE formula TITLE CELL    prints the formula (or value) of a cell of the first sheet
  office_uno.py PIPE store TITLE PATH      stores a copy of the document as OpenDocument at PATH
  office_uno.py PIPE discard TITLE         closes the document without saving it

  office_uno.py structure FILE.odt         prints the element tree of a stored document's body, one
                                          element a line (indented by depth; a frame with its anchor,
                                          a link with its address): what a paste built, without the
                                          names of the styles it made up

TITLE is the start of the document's title ("doc.fodt", "Untitled 2"). A connection is tried for
up to 60 s (the office starts slowly on a busy machine); every error ends with a message and 1.
"""
import sys
import time
import zipfile
from xml.etree import ElementTree

import uno
from com.sun.star.beans import PropertyValue


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    end = time.monotonic() + 60
    while True:
        try:
            return resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except Exception as error:  # the office is not listening yet
            if time.monotonic() > end:
                sys.exit(f"office_uno: no office answers on pipe {pipe}: {error}")
            time.sleep(0.2)


def document(desktop, title):
    components = desktop.getComponents().createEnumeration()
    while components.hasMoreElements():
        doc = components.nextElement()
        frame = doc.getCurrentController().getFrame() if doc.getCurrentController() else None
        if frame is not None and frame.getTitle().startswith(title):
            return doc
    sys.exit(f"office_uno: no document titled {title!r} is open")


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def structure(path):
    with zipfile.ZipFile(path) as odt:
        root = ElementTree.fromstring(odt.read("content.xml"))
    names = {uri: prefix for prefix, uri in (
        ("office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"),
        ("text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"),
        ("table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"),
        ("draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"),
        ("xlink", "http://www.w3.org/1999/xlink"))}

    def short(name):
        uri, _, local = name[1:].partition("}") if name.startswith("{") else ("", "", name)
        return f"{names.get(uri, uri)}:{local}"

    def walk(element, depth):
        line = "  " * depth + short(element.tag)
        for attribute in ("text:anchor-type", "xlink:href"):
            for key, value in element.attrib.items():
                if short(key) == attribute:
                    line += f" {attribute}={value}"
        print(line)
        for child in element:
            walk(child, depth + 1)

    body = root.find("{urn:oasis:names:tc:opendocument:xmlns:office:1.0}body")
    walk(body, 0)


def main(argv):
    if len(argv) == 3 and argv[1] == "structure":
        structure(argv[2])
        return
    if len(argv) < 4:
        sys.exit(__doc__)
    ctx = connect(argv[1])
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    command, arg = argv[2], argv[3]
    if command == "new":
        # An office still starting (a busy machine) may give no document yet: asked again for up
        # to 60 s, and what went wrong is said if it never does.
        factory = {"writer": "private:factory/swriter", "calc": "private:factory/scalc"}[arg]
        end = time.monotonic() + 60
        while True:
            try:
                doc = desktop.loadComponentFromURL(factory, "_blank", 0, ())
                controller = doc.getCurrentController() if doc is not None else None
                if controller is not None:
                    print(controller.getFrame().getTitle())
                    return
                problem = "the office gave no document"
            except Exception as error:  # the bridge's own errors carry the office's message
                problem = f"{type(error).__name__}: {error}"
            if time.monotonic() > end:
                sys.exit(f"office_uno: no new {arg} document: {problem}")
            time.sleep(0.5)
    if command == "open":
        desktop.loadComponentFromURL(uno.systemPathToFileUrl(arg), "_blank", 0, ())
        return
    doc = document(desktop, arg)
    if command == "modified":
        print("modified" if doc.isModified() else "unchanged")
    elif command == "text":
        print(doc.getText().getString())
    elif command == "select":
        controller = doc.getCurrentController()
        if len(argv) > 4:
            controller.select(controller.getActiveSheet().getCellRangeByName(argv[4]))
        else:
            dispatcher = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
            dispatcher.executeDispatch(controller.getFrame(), ".uno:SelectAll", "", 0, ())
    elif command == "picture":
        doc.getCurrentController().select(doc.getGraphicObjects().getByIndex(0))
    elif command == "formula":
        cell = doc.getSheets().getByIndex(0).getCellRangeByName(argv[4])
        print(cell.getFormula())
    elif command == "store":
        doc.storeToURL(uno.systemPathToFileUrl(argv[4]), (prop("Overwrite", True),))
    elif command == "discard":
        doc.setModified(False)
        doc.close(True)
    else:
        sys.exit(f"office_uno: unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
