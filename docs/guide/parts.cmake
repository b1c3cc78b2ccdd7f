# The guide's parts, in order, for each build that carries the guide: the
# desktop's (docs/guide.md, installed and in the Windows zip) and the
# browser's page. A part is a file NAME.md beside this one.
set(GUIDE_DESKTOP_PARTS title starting game speed window gamepads network design)
set(GUIDE_WEB_PARTS title browser-starting game browser)
