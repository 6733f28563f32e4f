# VOXTRA_RELEASE_DATE (YYYY-MM-DD) as a Debian changelog writes it:
# VOXTRA_RELEASE_DATE_RFC2822, "Fri, 18 Dec 2026 00:00:00 +0000".
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" voxtra_date
  "${VOXTRA_RELEASE_DATE}")
if(NOT voxtra_date)
  message(FATAL_ERROR "VOXTRA_RELEASE_DATE must be YYYY-MM-DD, not ${VOXTRA_RELEASE_DATE}")
endif()
set(voxtra_year_text ${CMAKE_MATCH_1})
set(voxtra_day_text ${CMAKE_MATCH_3})
math(EXPR voxtra_year "${CMAKE_MATCH_1}")
math(EXPR voxtra_month "${CMAKE_MATCH_2}")
math(EXPR voxtra_day "${CMAKE_MATCH_3}")
# The weekday by Zeller's congruence, January and February counted as months
# 13 and 14 of the year before; 0 is Saturday.
set(zm ${voxtra_month})
set(zy ${voxtra_year})
if(zm LESS 3)
  math(EXPR zm "${zm} + 12")
  math(EXPR zy "${zy} - 1")
endif()
math(EXPR voxtra_weekday
  "(${voxtra_day} + (13 * (${zm} + 1)) / 5 + ${zy} % 100 + (${zy} % 100) / 4 + (${zy} / 100) / 4 + 5 * (${zy} / 100)) % 7")
set(voxtra_weekdays Sat Sun Mon Tue Wed Thu Fri)
list(GET voxtra_weekdays ${voxtra_weekday} voxtra_weekday_name)
math(EXPR voxtra_month_index "${voxtra_month} - 1")
set(voxtra_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET voxtra_months ${voxtra_month_index} voxtra_month_name)
set(VOXTRA_RELEASE_DATE_RFC2822
  "${voxtra_weekday_name}, ${voxtra_day_text} ${voxtra_month_name} ${voxtra_year_text} 00:00:00 +0000")
