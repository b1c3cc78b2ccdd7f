# The guide's parts, in order, for each build that carries the guide: the
# desktop's (docs/guide.md, installed on Linux), the Windows zip's page and
# the browser's page. A part is a file NAME.md beside this one; the Windows
# guide takes the desktop's parts but for where the programs start and where
# the settings file lives.
set(GUIDE_DESKTOP_PARTS title starting game speed window settings-file settings gamepads network design)
set(GUIDE_WINDOWS_PARTS title windows-starting game speed window settings-file-windows settings gamepads network
    design)
set(GUIDE_WEB_PARTS title browser-starting game browser)
