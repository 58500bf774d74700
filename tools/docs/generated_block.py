"""The generated blocks of the documentation pages: the text between two marker lines, replaced in place, and
the page written through a temporary file so that a failed run leaves the old page."""
import os


def split(page, begin, end):
    """(before, after) around the block between the markers; None when a marker is missing."""
    if begin not in page or end not in page:
        return None
    before, rest = page.split(begin, 1)
    return before, rest.split(end, 1)[1]


def write_if_changed(path, page, updated):
    if updated == page:
        return
    with open(path + ".tmp", "w", encoding="utf-8") as stream:
        stream.write(updated)
    os.replace(path + ".tmp", path)
