# cmake -DOUT=file -DFILES="a;b;..." -P concat_files.cmake: writes the files' text one after
# another into OUT (the characters a font subset must keep).
file(WRITE ${OUT} "")
foreach(f ${FILES})
    file(READ ${f} text)
    file(APPEND ${OUT} "${text}\n")
endforeach()
