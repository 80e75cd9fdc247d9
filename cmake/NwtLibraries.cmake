# What each library of NWT may link: one entry per library, program and module, in layers; an arrow
# only points down, and inside a layer only to an entry above it (nwt_library_layer in
# NwtLayering.cmake). Each folder's CMakeLists.txt links what its code uses; the configure fails
# when that is more than its entry here allows, and the include check (scripts/check-includes.py)
# holds the #include lines of src/ to the same entries. A new dependency is a change of this table
# and of the table in ARCHITECTURE.md, which the include check compares with it.
include(NwtLayering)

nwt_library_layer(nwt_common LAYER 0 FOLDERS common USES Qt6::Core Qt6::Gui)
nwt_library_layer(nwt_resources LAYER 0 USES Qt6::Core)

nwt_library_layer(nwt_format LAYER 1 FOLDERS format USES nwt_common)
nwt_library_layer(nwt_platform LAYER 1 FOLDERS platform USES nwt_common)
nwt_library_layer(nwt_documents LAYER 1 FOLDERS documents USES nwt_common Qt6::Xml QuaZip::QuaZip)

nwt_library_layer(nwt_protocol LAYER 2 FOLDERS protocol
                  USES nwt_common nwt_format nwt_platform Qt6::Network Qt6::Xml)

nwt_library_layer(nwt_ssh LAYER 3 FOLDERS ssh USES nwt_protocol nwt_common PkgConfig::LIBSSH)
nwt_library_layer(nwt_telnet LAYER 3 FOLDERS telnet USES nwt_common Qt6::Network)
nwt_library_layer(nwt_update LAYER 3 FOLDERS update
                  USES nwt_protocol nwt_documents nwt_platform nwt_common PkgConfig::LIBSSH OpenSSL::Crypto
                       Qt6::Network)

nwt_library_layer(nwt_menus LAYER 4 FOLDERS menus
                  USES nwt_format nwt_common nwt_resources Qt6::Widgets Qt6::Xml)
nwt_library_layer(nwt_statement LAYER 4 FOLDERS forms/statement USES nwt_format nwt_common Qt6::Core)
nwt_library_layer(nwt_forms LAYER 4 FOLDERS forms forms/table
                  USES nwt_statement nwt_menus nwt_format nwt_common nwt_resources Qt6::Widgets Qt6::Xml
                       Qt6::PrintSupport)
nwt_library_layer(nwt_forms_browser LAYER 4 FOLDERS forms/browser USES nwt_forms Qt6::WebEngineWidgets)
nwt_library_layer(nwt_screen LAYER 4 FOLDERS screen
                  USES nwt_forms nwt_statement nwt_menus nwt_protocol nwt_documents nwt_platform nwt_format
                       nwt_common Qt6::Widgets)
nwt_library_layer(nwt_debugwindow LAYER 4 FILES windows/debugwindow.cpp windows/debugwindow.h
                  USES nwt_protocol nwt_common Qt6::Widgets)
nwt_library_layer(nwt_windows LAYER 4 FOLDERS windows
                  USES nwt_debugwindow nwt_screen nwt_menus nwt_protocol nwt_platform nwt_format nwt_common nwt_resources
                       Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::WebEngineWidgets)

nwt_library_layer(nwt_app LAYER 5 FOLDERS app
                  USES nwt_screen nwt_forms nwt_menus nwt_protocol nwt_ssh nwt_telnet nwt_update nwt_platform
                       nwt_format nwt_common Qt6::Network Qt6::Widgets Qt6::Xml Qt6Keychain::Qt6Keychain)
nwt_library_layer(nwt LAYER 5 FILES app/main.cpp
                  USES nwt_app nwt_debugwindow nwt_screen nwt_forms nwt_menus nwt_protocol nwt_ssh nwt_platform nwt_format
                       nwt_common)
nwt_library_layer(nwt_webparts LAYER 5 FOLDERS webparts
                  USES nwt_windows nwt_forms_browser Qt6::Widgets Qt6::PrintSupport Qt6::Charts
                       Qt6::WebEngineWidgets Qt6::WebEngineQuick Qt6::Network Qt6::Xml)
nwt_library_layer(nwt_sound LAYER 5 FOLDERS sound USES nwt_screen nwt_common Qt6::Multimedia)
nwt_library_layer(nwt_updater LAYER 5 FOLDERS updater
                  USES nwt_update nwt_documents nwt_platform nwt_common nwt_resources Qt6::Widgets Qt6::Network)
nwt_library_layer(update LAYER 5 FILES updater/main.cpp USES nwt_updater)
