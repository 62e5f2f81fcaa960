create procedure p() begin if x then set y = 1; end if; end
@
call p()