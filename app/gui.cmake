# The window program ardel33-update; its windows live in ardel_window so that tests drive them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)

add_library(ardel_window STATIC
    AppIcon.cpp
    DefaultServices.cpp
    Forms.cpp
    NotificationPoster.cpp
    PortWatcher.cpp
    uMain.cpp
    uMainFile.cpp
    uMainRun.cpp
    WindowSwitches.cpp
)
set_target_properties(ardel_window PROPERTIES AUTOMOC ON)
target_include_directories(ardel_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ardel_window PUBLIC
    ardel_ui ardel_controller ardel_settings ardel_version ardel_engine ardel_link ardel_images Qt6::Widgets PkgConfig::LIBUDEV)

# The icon's PNG sizes, the files the package installs into the hicolor theme.
set(icon_root ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor)
file(GLOB icon_pngs ${icon_root}/*/apps/ardel33-update.png)
qt_add_resources(ardel_window app_icon PREFIX /icons BASE ${icon_root} FILES ${icon_pngs})

add_executable(ardel33-update uInitForms.cpp)
target_link_libraries(ardel33-update PRIVATE ardel_window)
