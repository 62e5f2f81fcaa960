-- DEFINE a=1 b="x y" "" c=&&a
SELECT &&a, &&b, &&c, &&d FROM &&&tab&&
