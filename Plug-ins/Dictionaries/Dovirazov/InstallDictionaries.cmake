# Lays out the dictionary folder of the built plug-in: the system's
# dictionaries under the file names the plug-in's language table gives
# (word lists as LEX, affix rules as CLX, hyphenation patterns as HYP, the
# thesaurus as THS with its index beside it), our phonetic environment
# files, and named empty files for the rows that have no data here.
#   cmake -DTARGET=<folder> -P InstallDictionaries.cmake
if(NOT TARGET)
  message(FATAL_ERROR "TARGET not set")
endif()
file(MAKE_DIRECTORY ${TARGET})

set(copies
  /usr/share/hyphen/hyph_en_US.dic USA37.HYP
  /usr/share/hunspell/en_US.aff ENG32.CLX
  /usr/share/hunspell/en_US.dic USA86.LEX
  /usr/share/mythes/th_en_US_v2.dat USA91.THS
  /usr/share/mythes/th_en_US_v2.idx USA91.IDX
  /usr/share/hyphen/hyph_de_DE.dic GRM.HYP
  /usr/share/hunspell/de_DE.aff GRM32.CLX
  /usr/share/hunspell/de_DE.dic GRM104.LEX
  /usr/share/mythes/th_de_DE_v2.dat GRM92.THS
  /usr/share/mythes/th_de_DE_v2.idx GRM92.IDX
  /usr/share/hyphen/hyph_fr.dic FRN.HYP
  /usr/share/hunspell/fr.aff FRN32.CLX
  /usr/share/hunspell/fr.dic FRN21.LEX
  /usr/share/mythes/th_fr_FR_v2.dat FRN93.THS
  /usr/share/mythes/th_fr_FR_v2.idx FRN93.IDX)
list(LENGTH copies n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET copies ${i} from)
  list(GET copies ${j} to)
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "${from} is missing: install the dictionary packages (scripts/install-deps.sh)")
  endif()
  file(REAL_PATH ${from} real)
  file(COPY_FILE ${real} ${TARGET}/${to} ONLY_IF_DIFFERENT)
endforeach()

# Phonetic environments: the language code of each language.
foreach(pair "ENGPHON.ENV;1" "GRMPHON.ENV;2" "FRNPHON.ENV;3" "FINPHON.ENV;16")
  list(GET pair 0 name)
  list(GET pair 1 code)
  file(WRITE ${TARGET}/${name}.new "DOVIRAZOV PHONETICS 1\nlanguage ${code}\n")
  file(COPY_FILE ${TARGET}/${name}.new ${TARGET}/${name} ONLY_IF_DIFFERENT)
  file(REMOVE ${TARGET}/${name}.new)
endforeach()

# Rows without data here: the Finnish set and the special English sets.
foreach(name FIN.HYP FIN32.CLX FIN49.LEX USA8601.LEX USA8602.LEX USA8603.LEX USA8604.LEX)
  if(NOT EXISTS ${TARGET}/${name})
    file(TOUCH ${TARGET}/${name})
  endif()
endforeach()
