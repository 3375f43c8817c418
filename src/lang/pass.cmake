# The language pass: puts a language file's texts into a window.
target_sources(vd_gui PRIVATE
    lang/LanguagePass.cpp
)
